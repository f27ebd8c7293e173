# The warnings and Qt switches every target of the project is built with: libraries, tests, tools and
# benchmarks link this target, so one place decides what a clean build means.
if(NOT TARGET trassenhof_options)
  add_library(trassenhof_options INTERFACE)
  target_compile_options(trassenhof_options INTERFACE -Wall -Wextra -Wpedantic)
  # Text literals become QString only through u"..."_s or QStringLiteral, never by an implicit cast.
  target_compile_definitions(trassenhof_options INTERFACE QT_NO_CAST_FROM_ASCII)
endif()

# One static library per folder, its sources picked up by glob so that new files need no list edits.
function(trassenhof_library name)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_link_libraries(${name} PRIVATE trassenhof_options)
endfunction()
