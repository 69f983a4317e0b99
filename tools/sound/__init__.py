"""Rendering, checking and previewing the package's sounds."""
