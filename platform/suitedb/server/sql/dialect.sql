-- What the module's texts expect of the Oracle dialect beyond orafce, in the schema quira_oracle,
-- which the server driver puts first on the search path of every session it opens.
--
-- A date minus a date is a number of days. orafce gives that for two oracle.date values, but
-- TRUNC of a date, a bound date and SYSDATE are timestamps, whose difference PostgreSQL gives as
-- an interval; this operator, found before pg_catalog's of the same arguments, gives the days
-- (with their fraction). The suite's routines set their own search path and are not affected.

CREATE SCHEMA quira_oracle;

CREATE FUNCTION quira_oracle.dias_entre(p_fim timestamp, p_inicio timestamp)
RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT pg_catalog.date_part('epoch', p_fim OPERATOR(pg_catalog.-) p_inicio)
           OPERATOR(pg_catalog./) 86400
$$;

CREATE OPERATOR quira_oracle.- (
    LEFTARG = timestamp,
    RIGHTARG = timestamp,
    FUNCTION = quira_oracle.dias_entre
);
