#include "memtext.h"

CString MemgridSizeText(double v, LPCSTR units) {
  CString text;
  if (v < 1048576.0)
    text.Format(" %1.0f k", v / 1024.0);
  else if (v < 10485760.0)
    text.Format(" %1.1f M", v / 1048576.0);
  else if (v < 1073741824.0)
    text.Format(" %1.0f M", v / 1048576.0);
  else
    text.Format(" %1.1f G", v / 1073741824.0);
  return text + (units ? units : "");
}
