# Installation: the shared library with its SONAME, the headers under include/vantri (platform/
# and engine/ side by side, as the sources include them), a CMake package exporting
# Vantri::vantri, and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS vantri EXPORT VantriTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data files that hosts find under $XDG_DATA_DIRS/vantri (the autocorrect defaults).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/vantri/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vantri)
foreach(tree platform engine)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${tree}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vantri
    FILES_MATCHING PATTERN "*.h")
endforeach()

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
