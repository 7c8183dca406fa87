# Installation: the program, its manual page, and the steam library with its
# public headers and a CMake package, so that other projects can
#   find_package(vaptab) and link vaptab::steam.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS vaptab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/vaptab.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(TARGETS steam EXPORT vaptabTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/steam/include/steam DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT vaptabTargets NAMESPACE vaptab:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vaptab)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vaptabConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vaptabConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vaptab)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vaptabConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vaptabConfig.cmake ${PROJECT_BINARY_DIR}/vaptabConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vaptab)
