# Locales for the tests, built from the system's locale sources into the build tree. Tests that
# switch locales read them through LOCPATH (which makes the C library skip its locale archive),
# so no locale-gen run, which rebuilds that archive from /etc/locale.gen, can take them away.
#
#   mirnavo_add_test_locales(<target> <locale>...)   e.g. ja_JP de_DE: <locale>.UTF-8 each
#   set_tests_properties(<test> PROPERTIES ${MIRNAVO_TEST_LOCALE_PROPERTIES})
# A Windows build reads the user's regional settings instead and needs none.
set(MIRNAVO_TEST_LOCPATH ${PROJECT_BINARY_DIR}/locales)
set(MIRNAVO_TEST_LOCALE_PROPERTIES ENVIRONMENT "LOCPATH=${MIRNAVO_TEST_LOCPATH}")
if(MIRNAVO_SANITIZE)
  # LeakSanitizer would blame the tests for the C library's own leak under LOCPATH.
  list(APPEND MIRNAVO_TEST_LOCALE_PROPERTIES ENVIRONMENT_MODIFICATION
       "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_locpath.supp")
endif()
if(NOT WIN32)
  find_program(MIRNAVO_LOCALEDEF localedef REQUIRED)
endif()

function(mirnavo_add_test_locales target)
  if(WIN32)
    return()
  endif()
  set(outputs)
  foreach(locale IN LISTS ARGN)
    set(directory ${MIRNAVO_TEST_LOCPATH}/${locale}.UTF-8)
    add_custom_command(
      OUTPUT ${directory}/LC_NUMERIC
      COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRNAVO_TEST_LOCPATH}
      COMMAND ${MIRNAVO_LOCALEDEF} -i ${locale} -f UTF-8 ${directory}
      COMMENT "Building the test locale ${locale}.UTF-8"
      VERBATIM)
    list(APPEND outputs ${directory}/LC_NUMERIC)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
