// The menu area's scene component types.
#pragma once

/// Registers the menu area's components by class name.
void RegisterMenuComponents();
