// Registers the views of this library with the main frame's window factory,
// so the frame makes them in place of its placeholder windows.
#pragma once

namespace views {

void RegisterViewClasses();

}  // namespace views
