# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/                         vxfflash, vxfflash-cli, vxfflash-unit, vxfflash-sample
#   share/applications/          vxfflash.desktop
#   share/icons/hicolor/         the logo's emblem: scalable SVG and PNG sizes
#   share/man/man1/              manual pages made from each program's --help by help2man
#   share/doc/vxfflash/          README, copyright, changelog
# Installed, the programs keep their files in the per-user state directory (platform/Paths.cpp).
include(GNUInstallDirs)

set(VXF_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
set(VXF_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
file(MAKE_DIRECTORY ${VXF_GENERATED_DIR})

foreach(program vxfflash vxfflash-cli vxfflash-unit vxfflash-sample)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES README.md ${VXF_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

find_program(VXF_GZIP gzip)
# Debian's documentation and manual pages are compressed with gzip -9n (no name, no time stamp).
function(vxf_gzipped source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${VXF_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

configure_file(${VXF_PACKAGING_DIR}/changelog.in ${VXF_GENERATED_DIR}/changelog @ONLY)
vxf_gzipped(${VXF_GENERATED_DIR}/changelog ${VXF_GENERATED_DIR}/changelog.gz)
add_custom_target(vxf-changelog ALL DEPENDS ${VXF_GENERATED_DIR}/changelog.gz)
install(FILES ${VXF_GENERATED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop entry and its icons, for a desktop that follows the freedesktop.org rules; the icons
# are drawn by the Qt window's painter, run at build time.
if(TARGET vxfflash AND TARGET vxfgui AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  install(FILES ${VXF_PACKAGING_DIR}/vxfflash.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  add_executable(vxfflash-icons tools/icons/make_icons.cpp tools/icons/IcoFile.cpp)
  target_link_libraries(vxfflash-icons PRIVATE vxflogo)
  set(VXF_ICON_SIZES 16 32 48 64 128 256)
  set(VXF_ICON_DIR ${VXF_GENERATED_DIR}/icons)
  set(VXF_ICONS ${VXF_ICON_DIR}/vxfflash.svg)
  foreach(size IN LISTS VXF_ICON_SIZES)
    list(APPEND VXF_ICONS ${VXF_ICON_DIR}/vxfflash-${size}.png)
    install(FILES ${VXF_ICON_DIR}/vxfflash-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vxfflash.png)
  endforeach()
  add_custom_command(OUTPUT ${VXF_ICONS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VXF_ICON_DIR}
    COMMAND vxfflash-icons ${VXF_ICON_DIR} ${VXF_ICON_SIZES}
    DEPENDS vxfflash-icons VERBATIM)
  add_custom_target(vxf-icons ALL DEPENDS ${VXF_ICONS})
  install(FILES ${VXF_ICON_DIR}/vxfflash.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Manual pages from each program's --help and --version, so that they say what the program does.
find_program(VXF_HELP2MAN help2man)
if(VXF_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  set(VXF_MAN_DIR ${VXF_GENERATED_DIR}/man)
  set(VXF_MANUAL_PAGES)
  set(VXF_MAN_NAME_vxfflash "the window of the firmware upload utility")
  set(VXF_MAN_NAME_vxfflash-cli "run the firmware upload utility's jobs from the command line")
  set(VXF_MAN_NAME_vxfflash-unit "a simulated flash-upload unit on a pseudo-terminal")
  set(VXF_MAN_NAME_vxfflash-sample "write a sample firmware image for trying the utility without hardware")
  set(VXF_MAN_FILES_vxfflash --include=${VXF_PACKAGING_DIR}/man/files.h2m)
  set(VXF_MAN_FILES_vxfflash-cli --include=${VXF_PACKAGING_DIR}/man/files.h2m)
  foreach(program vxfflash vxfflash-cli vxfflash-unit vxfflash-sample)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page ${VXF_MAN_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VXF_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${VXF_HELP2MAN} --no-info --section=1 --name=${VXF_MAN_NAME_${program}}
              --include=${VXF_PACKAGING_DIR}/man/${program}.h2m ${VXF_MAN_FILES_${program}}
              --output=${page} $<TARGET_FILE:${program}>
      DEPENDS ${program} ${VXF_PACKAGING_DIR}/man/${program}.h2m ${VXF_PACKAGING_DIR}/man/files.h2m
      VERBATIM)
    vxf_gzipped(${page} ${page}.gz)
    list(APPEND VXF_MANUAL_PAGES ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(vxf-manual-pages ALL DEPENDS ${VXF_MANUAL_PAGES})
else()
  message(STATUS "help2man not found: no manual pages (apt-get install help2man)")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(cmake/Package.cmake)
endif()
