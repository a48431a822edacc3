/*
 * Registers the SMS provider with the registry as an account-scoped holder.
 */
#include "data/holder_tables.h"

#include "data/sms/sms_provider.h"

void addSmsHolders(Registry &registry) { addAccountScoped<SmsProvider>(registry); }
