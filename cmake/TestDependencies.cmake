# GoogleTest and nlohmann_json for the tests. A native build uses the system's packages; a cross
# build finds no GoogleTest for its target, so it builds the one from Debian's source package, and
# takes the header-only JSON library from the build machine without adding the build machine's
# /usr/include (whose C library headers belong to another target) to the search path.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(MIRNAVO_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
      "GoogleTest's source, built when the target has no GoogleTest of its own")
  if(NOT EXISTS ${MIRNAVO_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this target and no source at "
                        "${MIRNAVO_GOOGLETEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF)
  add_subdirectory(${MIRNAVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
  find_file(MIRNAVO_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  get_filename_component(nlohmann_dir ${MIRNAVO_NLOHMANN_JSON} DIRECTORY)
  set(include_dir ${CMAKE_BINARY_DIR}/nlohmann_json/include)
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${nlohmann_dir} ${include_dir}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${include_dir})
endif()
