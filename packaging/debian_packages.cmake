# The Debian packages: one per install component, named and described as Debian would, each
# depending on what its files need (dpkg-shlibdeps computes the shared libraries) and on the
# project's own packages of the same version.

# The packages install under /usr. The library's folder comes from GNUInstallDirs, which gives
# Debian's multiarch lib/<triplet> only when the build itself is configured for /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Debian packages: configure with -DCMAKE_INSTALL_PREFIX=/usr (as "
                 "scripts/package.sh does) for Debian's library folder ${CMAKE_INSTALL_LIBDIR}")
endif()

set(SUMVELO_DEB_MAINTAINER "Sumvelo developers <sumvelo@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sumvelo)
set(CPACK_PACKAGE_VENDOR "Sumvelo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SUMVELO_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUMVELO_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${SUMVELO_PACKAGED_COMPONENTS})
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Runtime dependencies on shared libraries, from dpkg-shlibdeps (package dpkg-dev); the project's
# own library is found in the build folder and depended on through the component dependencies
# below. The library package also declares what its library gives (a shlibs file), so that
# programs built against it depend on at least this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

foreach(component IN LISTS SUMVELO_DEB_COMPONENTS)
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${SUMVELO_DEB_NAME_${component}})
endforeach()

set(about_engine
  "Sumvelo writes a short extractive summary of a Chinese or English news
article: it cuts the body into sentences, finds the keywords that repeat
through the article, scores every sentence by the keywords it holds, and
keeps the best sentences in article order within a length limit of 200,
300, 400 or 500 characters, with a keyword line and a length line.")

# libsumvelo1: the shared library.
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIB_DESCRIPTION
  "extractive summaries of Chinese and English news - library
${about_engine}

This package holds the shared library libsumvelo.so.1.")
# ldconfig runs through dpkg's trigger rather than from maintainer scripts.
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/libsumvelo1/triggers)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# libsumvelo-dev: header, CMake package, pkg-config file.
set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "extractive summaries of Chinese and English news - development files
${about_engine}

This package holds what programs that use the library need to build: the
header sumvelo/sumvelo.h, the CMake package Sumvelo (target
Sumvelo::sumvelo) and the pkg-config file sumvelo.pc.")

# sumvelo: the command line. It builds the library's code and the C++ run-time in, so it does not
# need the library package (nor libstdc++6).
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION text)
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "extractive summaries of Chinese and English news - command line
${about_engine}

The sumvelo command summarizes one article from a file or standard input,
in UTF-8 or GBK (told apart from the bytes), as three lines of text or as
JSON, or a batch of articles as JSON Lines on several threads.")

# sumvelo-gui: the window. It builds the engine in, so it does not need the library package.
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION text)
# Without a font with Chinese characters the window shows empty boxes for them.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_GUI_DESCRIPTION
  "extractive summaries of Chinese and English news - window
${about_engine}

The sumvelo-gui program opens a window in which a title and a body are
typed, pasted or dropped as a file, and summarized at the press of a
button. It comes with built-in sample articles in Chinese and English.")

# python3-sumvelo: the Python module.
set(CPACK_COMPONENT_PYTHON_DEPENDS lib)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The compiled module is built for one Python version (its file name says cpython-3XY).
if(DEFINED Python3_VERSION_MINOR)
  set(python_now "${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}")
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${python_now}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
else()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3")
endif()
# Byte code is compiled on installation and removed with the package, as for Debian's own
# Python packages.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/python3-sumvelo/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/python3-sumvelo/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The cluster runner python3 -m sumvelo.dask needs Dask's distributed scheduler.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-distributed")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
  "extractive summaries of Chinese and English news - Python 3 module
${about_engine}

This package holds the Python 3 module sumvelo, which summarizes articles
from Python programs.")

# CPack always adds ldconfig calls to the maintainer scripts of a package with a shared library
# in /usr/lib; the library package has its trigger instead, so those scripts are taken out.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/drop_ldconfig_scripts.cmake)
set(CPACK_SUMVELO_LIB_PACKAGE_NAME ${SUMVELO_DEB_NAME_lib})

include(CPack)
