# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Writes a C++ source with the bytes of each compiled catalogue, so that the library carries its
# translations wherever it is installed or run from.
# cmake -DOUTPUT=file.cpp -DQM_DIR=dir -DLANGUAGES=de,fr,... -P EmbedCatalogues.cmake
string(REPLACE "," ";" languages "${LANGUAGES}")
set(text "// Generated from the compiled catalogues by cmake/EmbedCatalogues.cmake; do not edit.\n")
string(APPEND text "#include \"ShippedCatalogues_p.h\"\n\nnamespace Norvane::App::detail {\n\nnamespace {\n\n")
set(table "")
set(count 0)
foreach(language IN LISTS languages)
    if(NOT language MATCHES "^[a-z][a-z][a-z]?(_[A-Za-z0-9]+)*$")
        message(FATAL_ERROR "not a language name: '${language}'")
    endif()
    set(qm ${QM_DIR}/OpenglSwitcherAPI_${language}.qm)
    file(READ ${qm} bytes HEX)
    string(LENGTH "${bytes}" length)
    if(length EQUAL 0)
        message(FATAL_ERROR "${qm} is empty")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND text "const unsigned char catalogue_${language}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND table "    {\"${language}\", catalogue_${language}, sizeof catalogue_${language}},\n")
    math(EXPR count "${count} + 1")
endforeach()
string(APPEND text "} // namespace\n\nconst ShippedCatalogue shippedCatalogues[] = {\n${table}};\n")
string(APPEND text "const std::size_t shippedCatalogueCount = ${count};\n\n} // namespace Norvane::App::detail\n")
# Rewritten only when the bytes changed, so an unchanged catalogue relinks nothing.
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
