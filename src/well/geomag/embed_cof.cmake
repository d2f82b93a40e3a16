# Writes the coefficient file IN into the C++ source OUT as one string constant.
file(READ "${IN}" text)
string(FIND "${text}" ")cof\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string delimiter")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from data/geomag/WMM2025.COF by embed_cof.cmake; do not edit.\n"
  "// The figures are NOAA/NCEI's public-domain World Magnetic Model 2025.\n"
  "#include <string_view>\n"
  "namespace orv {\n"
  "extern const std::string_view kWmm2025CofText;\n"
  "const std::string_view kWmm2025CofText = R\"cof(${text})cof\";\n"
  "}  // namespace orv\n")
file(RENAME "${OUT}.tmp" "${OUT}")
