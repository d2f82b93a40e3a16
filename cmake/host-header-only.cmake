# A header-only library of the build machine, offered to a cross build.
#
# Debian installs such libraries into /usr/include, which a cross compiler must not search
# as a whole (it would find the build machine's C library headers before its own). The
# library's folder alone is copied into the build tree and offered as an imported target
# of the usual name, so the code that links it stays the same in every build.
#
#   orv_host_header_only(<target> <folder under the include directory>)
function(orv_host_header_only target folder)
  if(TARGET ${target})
    return()
  endif()
  find_path(ORV_HOST_INCLUDE_${folder} ${folder}
    PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ORV_HOST_INCLUDE_${folder})
    message(FATAL_ERROR "${target}: no ${folder}/ among the build machine's headers")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/host-headers)
  file(COPY ${ORV_HOST_INCLUDE_${folder}}/${folder} DESTINATION ${copy})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})
endfunction()
