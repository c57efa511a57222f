# The image conversion units that stand on their own (no main window), for programs that build
# them with flags of their own: the benchmark (always optimised) and the fuzz targets
# (instrumented).
set(VXF_IMAGE_CONVERSION_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HexLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HexLineSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HexText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HexToImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageToBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../codec/Hex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../forms/Errors.cpp)

# The line extraction of the command and response exchange and the tidying of capture log lines,
# also fuzzed on their own.
# The exchange shows received text through ShownText.
set(VXF_EXCHANGE_TEXT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../serial/ExchangeText.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/../forms/ShownText.cpp)
set(VXF_CAPTURE_TEXT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../serial/CaptureText.cpp)
