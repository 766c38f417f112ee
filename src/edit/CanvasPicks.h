#pragma once
// Registers the canvas handlers of the corner, trim and re-order commands
// and the snapping pass (InstallEditLinks calls it).

void InstallEditCanvasHandlers();
