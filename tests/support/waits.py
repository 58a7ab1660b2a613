"""For the Python suites: waiting with a time limit, and children that end with the test."""
import ctypes
import signal
import time

PR_SET_PDEATHSIG = 1


def die_with_parent():
    """A preexec_fn: should the test be killed outright, what it started goes too."""
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def wait_for(condition, seconds, what, poll=0.1):
    """condition()'s first true value within seconds, else AssertionError naming what (a text,
    or a function that gives one)."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %ss waiting for %s"
                                 % (seconds, what() if callable(what) else what))
        time.sleep(poll)
