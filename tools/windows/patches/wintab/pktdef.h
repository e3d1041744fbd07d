/* Wine's pktdef.h needs nothing of Wine: it only has to be found under the
   name Qt includes. */
#include "wine/pktdef.h"
