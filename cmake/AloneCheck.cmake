# Writes BUILD/alone/build.ninja for scripts/check-alone: one syntax-only
# compile (-fsyntax-only) of every source that a unity build compiles only
# inside a batch, each on its own with the flags of its target's batch
# (from BUILD/compile_commands.json). The first source of a batch is no
# more alone than the others: templates are instantiated at the batch's
# end, where they see what the later sources declare. Only a batch of one
# source that the build compiled is left out (not the benchmarks of a test
# build, configured but not built). Errors only (-w): the build has shown
# the warnings.
#   cmake -D BUILD=<build dir> -D SOURCE=<source dir> -P cmake/AloneCheck.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${BUILD}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")

# Ninja reads "$" as its own; paths in a build line also "$ " and "$:".
function(ninja_escape text out)
  string(REPLACE "$" "$$" text "${text}")
  string(REPLACE " " "$ " text "${text}")
  string(REPLACE ":" "$:" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(ninja "# Written by cmake/AloneCheck.cmake: each source on its own, syntax only.
rule alone
  command = $cxx @$out.rsp -w -fsyntax-only -MD -MT $out -MF $out.d $in && touch $out
  rspfile = $out.rsp
  rspfile_content = $flags
  depfile = $out.d
  deps = gcc
  description = on its own: $source ($target)
")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(NOT file MATCHES "/CMakeFiles/([^/]+)\\.dir/Unity/unity_[0-9]+_cxx\\.cxx$")
    continue()
  endif()
  set(target "${CMAKE_MATCH_1}")
  string(JSON command GET "${commands}" ${i} command)
  string(JSON directory GET "${commands}" ${i} directory)
  if(NOT command MATCHES "^([^ ]+) (.*) -o ([^ ]+) -c [^ ]+$")
    message(FATAL_ERROR "unexpected compile command for ${file}: ${command}")
  endif()
  set(compiler "${CMAKE_MATCH_1}")
  string(REPLACE "$" "$$" flags "${CMAKE_MATCH_2}")
  set(object "${CMAKE_MATCH_3}")

  file(STRINGS "${file}" includes REGEX "^#include \"")
  list(LENGTH includes size)
  if(size EQUAL 1 AND EXISTS "${directory}/${object}")
    continue()
  endif()
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" source "${include}")
    file(RELATIVE_PATH relative "${SOURCE}" "${source}")
    ninja_escape("${target}/${relative}.ok" output)
    ninja_escape("${source}" input)
    string(APPEND ninja "build ${output}: alone ${input}
  cxx = ${compiler}
  flags = ${flags}
  source = ${relative}
  target = ${target}
")
  endforeach()
endforeach()

file(WRITE "${BUILD}/alone/build.ninja" "${ninja}")
