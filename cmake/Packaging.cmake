# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh does it from a
# Release build). It holds what `cmake --install` puts below the prefix, under /usr.
set(CPACK_PACKAGE_NAME "motostreet")
set(CPACK_PACKAGE_VENDOR "The Moto Street developers")
set(CPACK_PACKAGE_CONTACT "The Moto Street developers <games@motostreet.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D motorbike street-racing game")
# Debian's long description: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Pick a bike and a rider in the garage, buy bikes, skins and upgrades with"
    "coins, and race a physics-simulated motorbike against three computer riders"
    "through the streets: sprint races and checkpoint races against the clock.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MOTOSTREET_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # motostreet_VERSION-RELEASE_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the program links come from dpkg-shlibdeps; what it opens at run time by
# name comes on top: a CJK font for the Chinese texts (found through fontconfig), the GL
# library libepoxy and SDL open themselves, and libcurl, opened at the first HTTP request.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, libgl1, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

include(CPack)
