#include "workfiles/SessionState.h"

WorkFileState Work;
DrawingState Drawing;
CommandState Command;
ViewState View;

void ClearSessionState() {
  Work.Reset();
  Drawing.Reset();
  Command.Reset();
  View.Reset();
  MainSession.Reset();
  ToolingSession.Reset();
}
