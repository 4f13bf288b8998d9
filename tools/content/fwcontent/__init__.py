"""Fennerwick's content pipeline (see tools/content/generate.py)."""
