# The vocabulary's test reads the schema it holds to the vocabulary.
target_compile_definitions(vocabulary_test PRIVATE ZODRAW_SCHEMA_PATH="${PROJECT_SOURCE_DIR}/schema/zodraw.rng")
