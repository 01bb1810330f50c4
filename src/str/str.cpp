// Placeholder so that the library builds; replaced by its real sources.
