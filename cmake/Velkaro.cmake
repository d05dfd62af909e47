# Helpers that keep each subsystem's CMakeLists to one line and the layer rule in one place.
# Sources are taken from the calling folder and every folder below it, except a folder that has
# a CMakeLists.txt of its own (it adds its files itself), so a file one level down is never
# silently left out of the build.

function(_velkaro_collect out dir)
  file(GLOB here CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND NOT EXISTS ${child}/CMakeLists.txt)
      _velkaro_collect(below ${child})
      list(APPEND here ${below})
    endif()
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# Adds the sources of the calling folder to the fiscal library.
function(velkaro_fiscal_sources)
  _velkaro_collect(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  target_sources(velkaro_fiscal PRIVATE ${srcs})
endfunction()

# Adds the sources of the calling folder: screens (unit_*) and the file that registers them
# (telas.cpp) to velkaro_ui, the rest to velkaro_core.
function(velkaro_subsystem_sources)
  _velkaro_collect(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(f IN LISTS srcs)
    get_filename_component(n ${f} NAME)
    if(n MATCHES "^unit_" OR n MATCHES "^telas\\.(cpp|h)$")
      target_sources(velkaro_ui PRIVATE ${f})
    else()
      target_sources(velkaro_core PRIVATE ${f})
    endif()
  endforeach()
endfunction()
