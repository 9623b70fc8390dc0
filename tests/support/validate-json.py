# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

"""Validates the JSON document on standard input against a JSON Schema file: exit 0 when valid,
1 with the error on standard error otherwise."""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
try:
    jsonschema.validate(json.load(sys.stdin), schema)
except jsonschema.ValidationError as error:
    print(error, file=sys.stderr)
    sys.exit(1)
