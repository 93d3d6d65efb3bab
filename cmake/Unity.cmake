# The test scripts build in unity batches (CMAKE_UNITY_BUILD): a batch of
# sources compiles as one, so the Qt and standard headers are parsed once a
# batch instead of once a file. The sources below keep file-local names
# (anonymous namespaces) that another source of their target also uses, so
# they compile on their own.
set(ORVEX_UNITY_OWN_SOURCES
  assets/skin_symbols.cpp
  platform/gfx/mesh_shader.cpp
  src/instrument/threads_fastdetect_search.cpp
  src/instrument/threads_locate.cpp
  src/instrument/threads_locate_digital.cpp
  src/instrument/threads_sonar.cpp
  src/instrument/threads_sweep10mhz.cpp
  src/instrument/threads_vlf.cpp
  src/instrument/threads_wide.cpp
  src/search/finger_peak_list.cpp
  src/search/locate_screen.cpp
  src/search/ufingercompareframeunit.cpp
  src/search/ufingerframeunit.cpp
  src/search/ufingerframeunit_modes.cpp
  src/search/umobilframeunit.cpp
  src/search/usilentframeunit.cpp
  src/search/usonarframeunit.cpp
  src/search/uvlfspectframeunit.cpp
  src/service/selfcheck_curves.cpp
  src/service/selfcheck_run.cpp
  src/service/testframeunit.cpp
  src/shell/splashoutunit.cpp
  src/spectrum/intensitysettingsframeunit.cpp
  src/spectrum/testsoundframeunit.cpp
  src/spectrum/updownframeunit.cpp
  tests/platform/core/ini_file_test.cpp
  tests/threads/threads_vlf_test.cpp)

# Every folder the configuration added (the tests' folders only with the tests).
function(orvex_added_folders folder out)
  get_directory_property(children DIRECTORY "${folder}" SUBDIRECTORIES)
  set(all "${folder}")
  foreach(child IN LISTS children)
    orvex_added_folders("${child}" below)
    list(APPEND all ${below})
  endforeach()
  set(${out} "${all}" PARENT_SCOPE)
endfunction()

orvex_added_folders("${PROJECT_SOURCE_DIR}" added_folders)
foreach(source IN LISTS ORVEX_UNITY_OWN_SOURCES)
  get_filename_component(folder "${PROJECT_SOURCE_DIR}/${source}" DIRECTORY)
  if(folder IN_LIST added_folders)
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${source}" DIRECTORY "${folder}"
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
