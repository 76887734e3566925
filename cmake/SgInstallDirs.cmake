# Where `cmake --install` (and the Debian package) puts the game: the
# executable in games/ as Debian's games do, the resource folders, desktop
# entry, icons and AppStream metainfo under share/. The executable finds its
# resource folders by the relative path between the two, so a moved
# installation keeps working.
include(GNUInstallDirs)
set(SG_INSTALL_BINDIR "games" CACHE STRING "Where the executable is installed (relative to the prefix)")
set(SG_INSTALL_ASSETSDIR "${CMAKE_INSTALL_DATADIR}/sanguo-dozer"
    CACHE STRING "Where the resource folders are installed (relative to the prefix)")
foreach(dir SG_INSTALL_BINDIR SG_INSTALL_ASSETSDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix, so that the installation can move")
  endif()
endforeach()
file(RELATIVE_PATH SG_INSTALLED_ASSETS "/prefix/${SG_INSTALL_BINDIR}" "/prefix/${SG_INSTALL_ASSETSDIR}")
set(SG_MAINTAINER "Sanguo Dozer developers <maintainers@sanguo-dozer.org>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
# The component id of the desktop entry, icon and metainfo (reverse DNS).
set(SG_APP_ID "io.github.sanguo_dozer.SanguoDozer")
# Folders made by the installation are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
