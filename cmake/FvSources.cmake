# The source directories of the framework and the platform layer.
# Every directory under Src/, System/, Interface/, Component/ and Platform/ that
# holds a CMakeLists.txt is added; that file calls fv_sources(fvframework) (or
# fvplatform under Platform/) and may add more.
function(fv_sources target)
  file(GLOB _fv_srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  target_sources(${target} PRIVATE ${_fv_srcs})
endfunction()

set(_fv_source_roots Src System Interface Component Platform)
set(_fv_lists)
foreach(root IN LISTS _fv_source_roots)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
  list(APPEND _fv_lists ${_found})
endforeach()
list(SORT _fv_lists)
foreach(f IN LISTS _fv_lists)
  get_filename_component(d ${f} DIRECTORY)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
  add_subdirectory(${d} ${PROJECT_BINARY_DIR}/fvsrc/${rel})
endforeach()
