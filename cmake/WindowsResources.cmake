# The resources every Windows program carries (packaging/windows/program.rc.in): the emblem as a
# multi-size icon, the manifest (per-monitor DPI awareness, the current common controls, the
# supported versions of Windows) and the version. The icon is drawn by the icon tool
# (tools/icons), a Qt program that runs on the build machine: tools/build-windows builds it there
# and names it in VXF_ICONS_TOOL. Include after project() in a Windows build.
enable_language(RC)

set(VXF_ICONS_TOOL "" CACHE FILEPATH "A vxfflash-icons that runs here, to draw the Windows programs' icon")
if(NOT VXF_ICONS_TOOL)
  message(FATAL_ERROR "The Windows programs' icon is drawn by vxfflash-icons built for this machine: "
                      "use tools/build-windows, or set VXF_ICONS_TOOL")
endif()

set(VXF_RESOURCES_DIR ${PROJECT_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${VXF_RESOURCES_DIR})
set(VXF_WINDOWS_ICON ${VXF_RESOURCES_DIR}/vxfflash.ico)
set(VXF_WINDOWS_ICON_SIZES 16 24 32 48 64 128 256)
add_custom_command(OUTPUT ${VXF_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${VXF_ICONS_TOOL} --ico ${VXF_WINDOWS_ICON} ${VXF_WINDOWS_ICON_SIZES}
  DEPENDS ${VXF_ICONS_TOOL}
  COMMENT "Drawing the Windows programs' icon"
  VERBATIM)
add_custom_target(vxf-windows-icon DEPENDS ${VXF_WINDOWS_ICON})

# The version as Windows writes it: four numbers.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(_vxf_${part} "${PROJECT_VERSION_${part}}")
  if("${_vxf_${part}}" STREQUAL "")
    set(_vxf_${part} 0)
  endif()
endforeach()
set(VXF_RC_VERSION_COMMAS "${_vxf_MAJOR},${_vxf_MINOR},${_vxf_PATCH},${_vxf_TWEAK}")
set(VXF_RC_VERSION_DOTS "${_vxf_MAJOR}.${_vxf_MINOR}.${_vxf_PATCH}.${_vxf_TWEAK}")
set(VXF_RC_COMPANY "Velmora Communications Ltd")
set(VXF_RC_PRODUCT "Velmora Flash Device Upload")

# Gives `target` the resources, with `description` as its file description.
function(vxf_windows_resources target description)
  set(VXF_RC_NAME ${target})
  set(VXF_RC_DESCRIPTION "${description}")
  set(VXF_RC_ICON ${VXF_WINDOWS_ICON})
  set(VXF_RC_MANIFEST ${VXF_RESOURCES_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vxfflash.manifest.in ${VXF_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${VXF_RESOURCES_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${VXF_RESOURCES_DIR}/${target}.rc)
  set_source_files_properties(${VXF_RESOURCES_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${VXF_WINDOWS_ICON};${VXF_RC_MANIFEST}")
  add_dependencies(${target} vxf-windows-icon)
endfunction()
