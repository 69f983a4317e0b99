"""The tools that build the application package from assets/ and keep its sources: the
package build and its stages, the chart compiler, the picture and sound tools.

Run them as modules from the repository root, e.g. `python3 -m tools.build_package`.
"""
