"""The stages of the package build; tools/build_package.py lists them in the order they run."""
