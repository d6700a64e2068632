// Placeholder for a module whose folder has no sources yet.
