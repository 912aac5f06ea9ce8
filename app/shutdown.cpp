// The program's shutdown, in the order its threads and libraries depend on each other.
#include "app/shutdown.h"

#include "app/config_file.h"
#include "app/demo_utils.h"
#include "app/plugins.h"
#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "app/utils.h"
#include "host/core/app_engine.h"

bool StopApp()
{
    if (QOZ) {
        QOZ->tracef("Stopping %s...", QOZAPP_APP_NAME);
        QOZ->log_messages_free();
    }
    JoinVersionCheckThread();
    QOZAPP_Stop_And_Kill_Demo(G.main_demo);
    G.main_demo = nullptr;
    StopTcpServerThread(G.tcp_server_stop_wait_limit_ms);
    // A thread left running may still use the plug-ins and the engine: both stay.
    if (G.thread_left_running) {
        if (QOZ)
            QOZ->tracef("Exit from %s.", QOZAPP_APP_NAME);
    } else {
        StopPlugins();
        UnloadPlugins();
        if (QOZ) {
            QOZ->cleanup();
            QOZ->tracef("Exit from %s.", QOZAPP_APP_NAME);
            QOZ->cleanup_traces();
            delete QOZ;
            QOZ = nullptr;
        }
    }
    QOZAPP_ConfigFile config;
    return config.conf_save_xml(G.conf_filename.c_str());
}
