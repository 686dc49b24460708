// The text token file under its former include name. New code includes
// "platform/zq_text_file.h"; this file goes once no code names it.
#pragma once

#include "platform/zq_text_file.h"
