# Content tests: the generated resources (FW_RESOURCES_DIR) and the generator itself.
set(FW_CONTENT_PYTHON /usr/bin/python3)
set(FW_CONTENT_TESTS ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME content.word_sounds
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_word_sounds.py ${FW_RESOURCES_DIR})
add_test(NAME content.voices
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_voices.py ${FW_RESOURCES_DIR})
add_test(NAME content.atlases
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_atlases.py ${FW_RESOURCES_DIR})
add_test(NAME content.deterministic
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_deterministic.py ${FW_RESOURCES_DIR})
add_test(NAME content.incremental
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_incremental.py)
add_test(NAME content.broken_source
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_broken_source.py)
add_test(NAME content.icons
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_icons.py)
add_test(NAME content.notice
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_notice.py)
add_test(NAME content.corner_words
         COMMAND ${FW_CONTENT_PYTHON} ${FW_CONTENT_TESTS}/test_corner_words.py ${FW_RESOURCES_DIR})
add_test(NAME content.resources_exist
         COMMAND ${FW_CONTENT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/content/check_resources.py
                 --res ${FW_RESOURCES_DIR} --classes ${CMAKE_SOURCE_DIR}/Classes)
set_tests_properties(content.word_sounds content.voices content.atlases content.deterministic
                     content.incremental content.broken_source content.icons
                     content.notice content.corner_words content.resources_exist
                     PROPERTIES LABELS content)
# A few seconds each: started before the many short tests in a fresh build (the scenario
# tests' scale, about 30 a second).
set_tests_properties(content.voices content.deterministic content.incremental
                     content.broken_source PROPERTIES COST 130)
