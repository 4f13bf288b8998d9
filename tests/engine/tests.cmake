# The engine's modules include only their own layer and the layers below it.
add_test(NAME engine.include_layers
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/include_graph.py ${CMAKE_SOURCE_DIR}/engine)
