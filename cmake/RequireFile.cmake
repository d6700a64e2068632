# cmake -DSTAMP=file -DMESSAGE=text -P RequireFile.cmake: fails with MESSAGE when STAMP is missing.
if(NOT EXISTS "${STAMP}")
  message(FATAL_ERROR "${MESSAGE}")
endif()
