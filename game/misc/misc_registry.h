// The misc area's scene component types.
#pragma once

/// Registers the misc area's components by class name.
void RegisterMiscComponents();
