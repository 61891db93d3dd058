// The menu area's scene component types and process-wide state.
#pragma once

/// Registers the menu area's components by class name.
void RegisterMenuComponents();
/// Forgets the menu area's process-wide state.
void ResetMenuProcessState();
