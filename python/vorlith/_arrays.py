"""Turning the user's arguments into arrays of one arithmetic.

Double arithmetic takes float64 arrays. Exact arithmetic takes every entry at
its exact value (ints, fractions.Fraction, decimal.Decimal, and floats at
their binary value) as an object array of Python ints and Fractions.
"""

from __future__ import annotations

import math
import numbers
from decimal import Decimal
from fractions import Fraction
from typing import Any, Iterable, List, Tuple, Union

import numpy as np


def as_numeric_array(value: Any, name: str) -> np.ndarray:
    """value as an array of a real numeric or object dtype; TypeError otherwise."""
    try:
        array = np.asarray(value)
    except ValueError as error:  # ragged nested lists
        raise ValueError(f"{name} must be a rectangular array: {error}") from None
    kind = array.dtype.kind
    if kind == "c":
        raise TypeError(f"{name} must be real, got a complex array")
    if kind not in "biufO":
        raise TypeError(f"{name} must be a numeric array, got dtype {array.dtype}")
    return array


def matrix_shape(array: np.ndarray, name: str) -> np.ndarray:
    """array itself when it is 2-D; ValueError otherwise."""
    if array.ndim != 2:
        raise ValueError(f"{name} must be a 2-D array, got {array.ndim} dimensions")
    return array


def vector_shape(array: np.ndarray, name: str, length: int) -> np.ndarray:
    """array as 1-D of the given length; an n x 1 or 1 x n array also does."""
    if array.ndim == 2 and 1 in array.shape:
        array = array.reshape(-1)
    if array.ndim != 1:
        raise ValueError(f"{name} must be a vector, got an array of shape {array.shape}")
    if array.shape[0] != length:
        raise ValueError(f"{name} must have {length} entries, one per row, got {array.shape[0]}")
    return array


def _check_entry(entry: Any, name: str) -> None:
    if isinstance(entry, (bool, np.bool_, numbers.Real, Decimal)):
        return
    if isinstance(entry, numbers.Complex):
        raise TypeError(f"{name} must be real, got the complex entry {entry!r}")
    raise TypeError(f"{name} must hold numbers, got an entry of type {type(entry).__name__}")


def _first_nonfinite(array: np.ndarray) -> Tuple[int, ...]:
    return tuple(int(i) for i in np.argwhere(~np.isfinite(array))[0])


def double_array(array: np.ndarray, name: str) -> np.ndarray:
    """A C-ordered float64 copy or view of array; every entry must be finite."""
    if array.dtype.kind == "O":
        for entry in array.flat:
            _check_entry(entry, name)
        try:
            array = array.astype(np.float64)
        except OverflowError:
            raise ValueError(f"{name} has an entry too large for double arithmetic") from None
    result = np.ascontiguousarray(array, dtype=np.float64)
    if not np.isfinite(result).all():
        raise ValueError(f"{name} has a NaN or infinite entry at {_first_nonfinite(result)}")
    return result


def exact_value(entry: Any, name: str) -> Union[int, Fraction]:
    """The exact rational value of one entry: an int or a Fraction."""
    kind = type(entry)
    if kind is int or kind is Fraction:  # the common cases, without the abstract checks
        return entry
    _check_entry(entry, name)
    if isinstance(entry, (bool, np.bool_, numbers.Integral)):
        return int(entry)
    if isinstance(entry, numbers.Rational):
        return Fraction(int(entry.numerator), int(entry.denominator))
    if isinstance(entry, Decimal):
        if not entry.is_finite():
            raise ValueError(f"{name} has a NaN or infinite entry")
        return Fraction(entry)
    number = float(entry)
    if not math.isfinite(number):
        raise ValueError(f"{name} has a NaN or infinite entry")
    return int(number) if number.is_integer() else Fraction(number)


# Integral doubles below this convert to int64 and then to Python ints exactly.
_INT64_SAFE = float(2**62)


def exact_array(array: np.ndarray, name: str) -> np.ndarray:
    """array with each entry at its exact value (a Python int, or a Fraction
    where it is not an integer), in an object array of its shape."""
    kind = array.dtype.kind
    if kind in "biu":
        return array.astype(object)
    if kind == "f":
        if not np.isfinite(array).all():
            raise ValueError(f"{name} has a NaN or infinite entry at {_first_nonfinite(array)}")
        if (array == np.round(array)).all() and (np.abs(array) < _INT64_SAFE).all():
            return array.astype(np.int64).astype(object)
        entries: Iterable[Any] = array.reshape(-1).tolist()
    else:
        entries = array.reshape(-1)
    return object_array([exact_value(entry, name) for entry in entries], array.shape)


def object_array(entries: List[Any], shape: Tuple[int, ...]) -> np.ndarray:
    """An object array of the given shape holding entries in C order."""
    try:
        # Thirty times faster than assigning the list, which numpy first
        # searches for nested sequences; numpy 1.23 and later.
        result = np.fromiter(entries, dtype=object, count=len(entries))
    except ValueError:
        result = np.empty(len(entries), dtype=object)
        result[:] = entries
    return result.reshape(shape)


def integer_rows(rows: np.ndarray, primitive: bool = False) -> Tuple[List[int], List[Fraction]]:
    """Each row of a 2-D exact array times the lcm of its denominators (and
    divided by the gcd of the result when primitive), flattened; and those
    factors. Positive factors keep the cone of each row."""
    flat: List[int] = []
    factors: List[Fraction] = []
    for row in rows.tolist():
        if all(type(entry) is int for entry in row):
            divisor = math.gcd(*row) if primitive else 1
            if divisor > 1:
                flat.extend(entry // divisor for entry in row)
            else:
                flat.extend(row)
            factors.append(Fraction(1, divisor or 1))
            continue
        factor = math.lcm(*(entry.denominator for entry in row))
        # In ints alone: entry * factor as a Fraction costs ten times more.
        scaled = [entry.numerator * (factor // entry.denominator) for entry in row]
        # A zero row (0 <= 0, as files hold) has gcd 0 and stays as it is.
        divisor = (math.gcd(*scaled) if primitive else 1) or 1
        flat.extend(entry // divisor for entry in scaled)
        factors.append(Fraction(factor, divisor))
    return flat, factors
