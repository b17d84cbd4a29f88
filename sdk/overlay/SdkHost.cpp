// On-screen part of the SDK stand-ins; filled in once the engine's UI is there.
