/* Preloaded by the e2e case rasterizer_wakes_late: Mesa's software
 * rasterizer threads (named llvmpipe-N) wake whoever waits on them 2 ms
 * late, as a busy machine's scheduler may leave them between marking a
 * scene done and the wake-up. Every other thread is untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>

int pthread_cond_broadcast(pthread_cond_t *cond) {
    static int (*real)(pthread_cond_t *);
    if (!real) real = (int (*)(pthread_cond_t *))dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    char name[16] = {0};
    prctl(PR_GET_NAME, name);
    if (strncmp(name, "llvmpipe", 8) == 0) {
        const struct timespec late = {0, 2000000};
        nanosleep(&late, NULL);
    }
    return real(cond);
}
