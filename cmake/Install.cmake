# Installation: the shared library with its SONAME, the public headers under include/vantri
# (platform/ and engine/ side by side, as the sources include them), a CMake package exporting
# Vantri::vantri, and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS vantri EXPORT VantriTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data files that hosts find under $XDG_DATA_DIRS/vantri (the autocorrect defaults).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/vantri/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vantri)
# The public headers: cmake/InstalledHeaders.txt lists what a host includes and everything that
# includes in turn. A listed header that includes an unlisted one stops the configuration, so the
# list cannot fall behind the headers; editing a listed header configures again.
function(vantri_install_public_headers list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} headers REGEX "^[^#]")
  foreach(header IN LISTS headers)
    set(path ${CMAKE_SOURCE_DIR}/${header})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${list_file} lists ${header}, which does not exist")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS include_lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      set(found "")
      foreach(tree platform engine)
        if(NOT found AND EXISTS ${CMAKE_SOURCE_DIR}/${tree}/${included})
          set(found ${tree}/${included})
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${header} includes \"${included}\", which is in neither platform/ nor engine/")
      elseif(NOT found IN_LIST headers)
        message(FATAL_ERROR "${header} includes ${found}, which ${list_file} does not list")
      endif()
    endforeach()
    string(REGEX REPLACE "^(platform|engine)/" "" relative ${header})
    get_filename_component(folder ${relative} DIRECTORY)
    install(FILES ${path} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantri/${folder})
  endforeach()
endfunction()
vantri_install_public_headers(${CMAKE_SOURCE_DIR}/cmake/InstalledHeaders.txt)

set(VANTRI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantri)
install(EXPORT VantriTargets NAMESPACE Vantri:: DESTINATION ${VANTRI_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/VantriConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VantriConfig.cmake INSTALL_DESTINATION ${VANTRI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VantriConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VantriConfig.cmake ${CMAKE_BINARY_DIR}/VantriConfigVersion.cmake
  DESTINATION ${VANTRI_CMAKE_DIR})

file(RELATIVE_PATH VANTRI_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_SOURCE_DIR}/cmake/vantri.pc.in ${CMAKE_BINARY_DIR}/vantri.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vantri.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
