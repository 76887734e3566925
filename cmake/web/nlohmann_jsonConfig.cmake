# The browser build defines nlohmann_json::nlohmann_json itself (cmake/SgWeb.cmake):
# the header-only library is the system's, seen through the web build's include folder.
set(nlohmann_json_FOUND TRUE)
