"""draw-result: a result line of pellux or morvane drawn on its graph as a Graphviz DOT file."""
