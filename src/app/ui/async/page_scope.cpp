/*
 * Awaits launched page work to its end and stops every exception here, since no caller awaits the
 * result; closed pages and cancelled requests stay unlogged.
 */
#include "ui/async/page_scope.h"

#include <QtGlobal>

#include <exception>

QCoro::Task<> PageScope::runDetached(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const PageClosed &) {
    } catch (const ApiRequestCancelled &) {
    } catch (const std::exception &error) {
        qWarning("A page's work ended with an unhandled error: %s", error.what());
    } catch (...) {
        qWarning("A page's work ended with an unhandled error");
    }
}
