"""A long solve and the interpreter: other threads run meanwhile, and a signal
whose handler raises (Ctrl-C) stops the solve with that exception."""

import faulthandler
import os
import signal
import threading
import time

import pytest

import vorlith
from conftest import sphere_cone

# About 5 s to the end on an idle machine, with many short iterations at first.
LONG_CONE = sphere_cone(60, 10, seed=1)


class Timeout(Exception):
    pass


def _raise_timeout(signum, frame):
    raise Timeout()


def _signal_soon(signum, delay=0.3):
    """A thread that sends signum after delay seconds; its attribute `sent`
    is the time it did."""
    def send():
        timer.sent = time.monotonic()
        os.kill(os.getpid(), signum)

    timer = threading.Timer(delay, send)
    timer.start()
    return timer


@pytest.mark.parametrize("order", ["minindex", "random", "maxcutoff"])
def test_ctrl_c_stops_a_long_solve_and_the_next_solve_works(order):
    start = time.monotonic()
    timer = _signal_soon(signal.SIGINT)
    with pytest.raises(KeyboardInterrupt):
        vorlith.solve_cone(LONG_CONE, order=order)
    elapsed = time.monotonic() - start
    timer.join()
    assert elapsed < 2.5, f"the solve went on for {elapsed:.1f} s after Ctrl-C"
    # Nothing is left locked or half-made: the same order solves again.
    cone = vorlith.solve_cone(sphere_cone(10, 3), order=order)
    assert cone.rays.shape[1] == 4


def test_ctrl_c_stops_a_long_exact_solve():
    # Exact arithmetic is far slower on this cone; should Ctrl-C not stop it,
    # end the process with its tracebacks rather than wait for the answer.
    faulthandler.dump_traceback_later(120, exit=True)
    try:
        start = time.monotonic()
        timer = _signal_soon(signal.SIGINT)
        with pytest.raises(KeyboardInterrupt):
            vorlith.solve_cone((LONG_CONE * 1000).round(), arithmetic="exact")
        elapsed = time.monotonic() - start
        timer.join()
    finally:
        faulthandler.cancel_dump_traceback_later()
    assert elapsed < 2.5, f"the solve went on for {elapsed:.1f} s after Ctrl-C"


def test_ctrl_c_stops_the_proof_of_exact_facets():
    # Points in general position: the double solve takes the first second or
    # two, the proof of its facets (recomputed exactly) the rest of about 6 s.
    # The proof ran to its end before it looked at signals: 1.8 to 3.4 s
    # after Ctrl-C.
    points = sphere_cone(140, 8, seed=1)[:, 1:]
    timer = _signal_soon(signal.SIGINT, delay=3.0)
    with pytest.raises(KeyboardInterrupt):
        vorlith.facets(points, threads=2)
    stopped = time.monotonic()
    timer.join()
    # The timer's thread sends the signal and ends at once.
    late = stopped - timer.sent
    assert late < 1.0, f"the proof went on for {late:.1f} s after Ctrl-C"


def test_the_exception_of_another_signal_handler_comes_through():
    previous = signal.signal(signal.SIGALRM, _raise_timeout)
    try:
        timer = _signal_soon(signal.SIGALRM)
        with pytest.raises(Timeout):
            vorlith.solve_cone(LONG_CONE, edges=True)
        timer.join()
    finally:
        signal.signal(signal.SIGALRM, previous)


def test_other_threads_run_during_a_solve():
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.002)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        start = time.monotonic()
        vorlith.solve_cone(sphere_cone(80, 8, seed=2))
        end = time.monotonic()
    finally:
        done.set()
        ticker.join()
    during = [t for t in ticks if start + 0.05 < t < end - 0.05]
    assert end - start > 0.2, "the solve was too short to tell"
    # Holding the lock, the solve would leave the ticker no turn at all.
    assert len(during) >= 10


def test_restarting_the_random_order_during_a_random_solve_waits_for_it():
    # A deadlock would hold every thread; end the process with its tracebacks then.
    faulthandler.dump_traceback_later(60, exit=True)
    try:
        solver = threading.Thread(
            target=vorlith.solve_cone, args=(sphere_cone(80, 8, seed=2),),
            kwargs={"order": "random", "check": False})
        solver.start()
        time.sleep(0.1)
        vorlith.reset_random_order()
        solver.join()
    finally:
        faulthandler.cancel_dump_traceback_later()


@pytest.mark.parametrize("arithmetic", ["double", "exact"])
def test_solves_on_several_threads_at_once_give_the_answers_of_one_at_a_time(arithmetic):
    cones = [(sphere_cone(30, 5, seed=s) * 64).round() for s in range(4)]
    orders = ["minindex", "random", "maxpairs", "random"]
    vorlith.reset_random_order()
    alone = [vorlith.solve_cone(A, order=o, edges=True, arithmetic=arithmetic)
             for A, o in zip(cones, orders)]
    vorlith.reset_random_order()
    together = [None] * len(cones)

    def solve(k):
        together[k] = vorlith.solve_cone(cones[k], order=orders[k], edges=True,
                                         arithmetic=arithmetic)

    threads = [threading.Thread(target=solve, args=(k,)) for k in range(len(cones))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for k, (one, other) in enumerate(zip(alone, together)):
        if orders[k] == "random":
            # Which of the two random solves takes the state first is open:
            # the same cone, its rays perhaps in another order.
            assert sorted(one.rays.tolist()) == sorted(other.rays.tolist())
        else:
            assert one.rays.tolist() == other.rays.tolist()
            assert one.edges.tolist() == other.edges.tolist()
