#pragma once

// Puts the account pages in the page catalogue: the sign-up, the code check, the two password
// recovery pages and the account notices. The pages that take a text (the user name, the phone, the
// rejection reason, the status message) take it as a QString argument.
void registerAccountPages();
