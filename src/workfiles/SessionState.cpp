#include "workfiles/SessionState.h"

WorkFileState Work;
DrawingState Drawing;
CommandState Command;
ViewState View;
ToolingWindowState ITool;

void ClearSessionState() {
  Work.Reset();
  Drawing.Reset();
  Command.Reset();
  View.Reset();
  ITool.Reset();
}
