# The device images the factory job carries (src/factory/DeviceImages.h): a host tool checks
# the two Intel HEX files against their rules and writes a C++ source holding their lines, which
# joins the core library. An image that does not meet the rules stops the build with the file,
# line and property. Include after the vxfcore target is defined.
#
# VXF_DEVICE_IMAGES_DIR names the directory holding bootstrap.h86 and flashcode.h86; by default
# the stand-ins in src/factory/images. Point it at the maker's files to build with those.

get_filename_component(VXF_DEVICE_IMAGES_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(VXF_DEVICE_IMAGES_DIR "${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/images" CACHE PATH
  "Directory holding the device images bootstrap.h86 and flashcode.h86 to embed (default: the stand-ins)")
get_filename_component(_vxf_images_dir "${VXF_DEVICE_IMAGES_DIR}" ABSOLUTE
  BASE_DIR "${VXF_DEVICE_IMAGES_SOURCE_ROOT}")
set(_vxf_bootstrap_image "${_vxf_images_dir}/bootstrap.h86")
set(_vxf_flash_code_image "${_vxf_images_dir}/flashcode.h86")
foreach(_vxf_image IN ITEMS "${_vxf_bootstrap_image}" "${_vxf_flash_code_image}")
  if(NOT EXISTS "${_vxf_image}")
    message(FATAL_ERROR "Device image ${_vxf_image} not found: VXF_DEVICE_IMAGES_DIR must name a "
      "directory holding bootstrap.h86 and flashcode.h86")
  endif()
endforeach()
# Whether the build embeds the tree's own images, the stand-ins; the tests hold the build to it.
set(VXF_DEVICE_IMAGES_FROM_TREE ON)
if(NOT _vxf_images_dir STREQUAL "${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/images")
  set(VXF_DEVICE_IMAGES_FROM_TREE OFF)
  message(STATUS "Device images: ${_vxf_images_dir}")
endif()

# The checker is the one the tests use; the tool compiles it in itself, since the core library
# it also belongs to cannot be built before the images are embedded. A cross build cannot run
# what it builds: it is given the tool built for the build machine (tools/build-windows does).
set(VXF_EMBED_DEVICE_IMAGES_TOOL "" CACHE FILEPATH "A vxf-embed-device-images that runs here, for cross builds")
if(VXF_EMBED_DEVICE_IMAGES_TOOL)
  add_executable(vxf-embed-device-images IMPORTED)
  set_target_properties(vxf-embed-device-images PROPERTIES IMPORTED_LOCATION "${VXF_EMBED_DEVICE_IMAGES_TOOL}"
                                                            CROSSCOMPILING_EMULATOR "")
else()
add_executable(vxf-embed-device-images
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/tools/device-images/embed_device_images.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/DeviceImagesCheck.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/DeviceImageRules.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/DeviceImageText.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/factory/StandInImages.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/codec/Hex.cpp
  ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src/forms/Errors.cpp)
target_include_directories(vxf-embed-device-images PRIVATE ${VXF_DEVICE_IMAGES_SOURCE_ROOT}/src)
endif()

set(_vxf_device_images_source "${CMAKE_CURRENT_BINARY_DIR}/generated/factory/DeviceImagesData.cpp")
add_custom_command(
  OUTPUT "${_vxf_device_images_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated/factory"
  COMMAND vxf-embed-device-images "${_vxf_bootstrap_image}" "${_vxf_flash_code_image}"
          "${_vxf_device_images_source}"
  DEPENDS vxf-embed-device-images "${_vxf_bootstrap_image}" "${_vxf_flash_code_image}"
  COMMENT "Checking and embedding the device images from ${_vxf_images_dir}"
  VERBATIM)
target_sources(vxfcore PRIVATE "${_vxf_device_images_source}")
