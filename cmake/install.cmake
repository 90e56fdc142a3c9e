# What `cmake --install` puts where, by component (CPack makes one Debian package of each):
#   lib  libsumvelo.so.1.2.0 and its SONAME link libsumvelo.so.1
#   dev  sumvelo/sumvelo.h, the libsumvelo.so link, the CMake package (find_package(Sumvelo)
#        gives Sumvelo::sumvelo) and sumvelo.pc for pkg-config
#   cli  bin/sumvelo
#   gui  bin/sumvelo-gui
include(CMakePackageConfigHelpers)

set(SUMVELO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Sumvelo)

install(TARGETS sumvelo EXPORT SumveloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev)
install(FILES include/sumvelo/sumvelo.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sumvelo COMPONENT dev)
install(EXPORT SumveloTargets NAMESPACE Sumvelo:: FILE SumveloTargets.cmake
  DESTINATION ${SUMVELO_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/SumveloConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/SumveloConfig.cmake
  INSTALL_DESTINATION ${SUMVELO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SumveloConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SumveloConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/SumveloConfigVersion.cmake
  DESTINATION ${SUMVELO_CMAKE_DIR} COMPONENT dev)

# sumvelo.pc is written when installing, so that it names the prefix actually installed to
# (cmake --install --prefix P), not the one configured.
set(SUMVELO_PC_FILE ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/sumvelo.pc)
install(CODE "
  set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  foreach(dir PC_LIBDIR PC_INCLUDEDIR)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\\\${prefix}/\${\${dir}}\")
    endif()
  endforeach()
  set(PC_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/sumvelo.pc.in\" \"${SUMVELO_PC_FILE}\" @ONLY)
" COMPONENT dev)
install(FILES ${SUMVELO_PC_FILE}
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

install(TARGETS sumvelo_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
if(SUMVELO_BUILD_GUI)
  install(TARGETS sumvelo-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
endif()
