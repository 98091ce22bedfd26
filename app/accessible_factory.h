#pragma once

// Makes Qt build the program's own accessible interfaces for its fields and its result notice,
// and keeps screen readers from being flooded with the caret events of fields nobody is in.
// Called once, by the application as it starts.
void InstallAccessibleInterfaces();
