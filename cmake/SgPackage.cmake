# The Debian package (cpack -G DEB in the build folder, or the target
# `package`): the installation of desktop/CMakeLists.txt under /usr, its
# run-time dependencies computed from the executable by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sanguo-dozer")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Sanguo Dozer developers")
set(CPACK_PACKAGE_CONTACT "${SG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Three Kingdoms coin-dozer arcade game")
set(CPACK_PACKAGE_DESCRIPTION
    "A 3D coin dozer with a Three Kingdoms theme and a Chinese interface: fire
coins onto a turntable where six generals stand, shove the heap over the
edge with the sliding blocks, and collect coins, chests, gems and the
other prizes. The generals take damage from every hit and drop a shower of
coins when they fall; points recruit more generals.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SG_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the system's GL library itself (dlopen), which dpkg-shlibdeps cannot
# see in the executable; Mesa's drivers draw where no other GL is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
