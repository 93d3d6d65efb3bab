# Picture files made in memory by the tests (also used by the graphics tests
# and by the fuzz targets' seed corpus).
if(NOT TARGET orvex_image_fixtures)
  find_package(JPEG REQUIRED)
  find_package(TIFF REQUIRED)
  find_package(ZLIB REQUIRED)
  add_library(orvex_image_fixtures STATIC
    ${CMAKE_CURRENT_LIST_DIR}/image_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/encoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psd_fixture.cpp)
  target_include_directories(orvex_image_fixtures PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(orvex_image_fixtures PUBLIC JPEG::JPEG TIFF::TIFF ZLIB::ZLIB)
endif()
