"""Drawing the package's pictures: SVG helpers, rendering, sprite-sheet packing."""
