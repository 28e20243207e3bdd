-- A station's register file of the first release (schema version 1), as
-- sqlite3's .dump writes it: three records, the last still in the outbox.
-- Kept as released: the tests load it and open it with the current tool.
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE schema_version (
    version integer PRIMARY KEY,
    applied_at text NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
INSERT INTO schema_version VALUES(1,'2026-11-02T08:59:41.107Z');
CREATE TABLE records (
    id text PRIMARY KEY NOT NULL,
    recorded_at text NOT NULL,
    station text NOT NULL,
    port text NOT NULL,
    access_level text NOT NULL,
    mmsi text NOT NULL,
    unit_id text NOT NULL,
    group_id text NOT NULL,
    ship_name text NOT NULL,
    device_type text NOT NULL,
    software_version text NOT NULL,
    action text NOT NULL,
    settings_digest text NOT NULL,
    map_reference text,
    map_checksums text,
    outcome text NOT NULL,
    outcome_reason text NOT NULL,
    ending text NOT NULL
);
INSERT INTO records VALUES('11111111-1111-4111-8111-111111111111','2026-11-02T09:15:00.000Z','bench-1','/dev/ttyUSB0','administrator','211000010','100','000000002','ALPHA','Vessel','V3.70','write','b3f34357309fd686eac27e03b7e24482ae2f2b780e9afc782802f9f1efda2959',NULL,NULL,'succeeded','Programming was successful','completed');
INSERT INTO records VALUES('22222222-2222-4222-8222-222222222222','2026-11-02T09:20:00.500Z','bench-1','/dev/ttyUSB0','service','211000010','100','000000002','ALPHA','Vessel','V3.70','map-program','','Norway 0600N00500E','0001,0002,0003,0004,0005,0006','failed','No answer to page 3.','given-up');
INSERT INTO records VALUES('33333333-3333-4333-8333-333333333333','2026-11-03T10:00:00.000Z','bench-1','/dev/ttyUSB1','administrator','211000011','101','000000002','BRAVO','Buoy','V3.71','read-out','',NULL,NULL,'succeeded','','interrupted');
CREATE TABLE record_groups (
    record_id text NOT NULL REFERENCES records (id),
    ordinal integer NOT NULL,
    name text NOT NULL,
    verdict text NOT NULL,
    reason text NOT NULL,
    PRIMARY KEY (record_id, ordinal)
);
INSERT INTO record_groups VALUES('11111111-1111-4111-8111-111111111111',0,'MMSI','confirmed','');
INSERT INTO record_groups VALUES('11111111-1111-4111-8111-111111111111',1,'Static data','confirmed','');
CREATE TABLE outbox (
    seq integer PRIMARY KEY AUTOINCREMENT,
    record_id text NOT NULL UNIQUE REFERENCES records (id)
);
INSERT INTO outbox VALUES(3,'33333333-3333-4333-8333-333333333333');
DELETE FROM sqlite_sequence;
INSERT INTO sqlite_sequence VALUES('outbox',3);
CREATE INDEX records_by_mmsi ON records (mmsi, recorded_at);
CREATE INDEX records_by_unit ON records (unit_id, recorded_at);
CREATE INDEX records_by_time ON records (recorded_at);
CREATE TRIGGER records_kept_on_update BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'register records are never changed'); END;
CREATE TRIGGER records_kept_on_delete BEFORE DELETE ON records BEGIN SELECT RAISE(ABORT, 'register records are never deleted'); END;
CREATE TRIGGER record_groups_kept_on_update BEFORE UPDATE ON record_groups BEGIN SELECT RAISE(ABORT, 'register records are never changed'); END;
CREATE TRIGGER record_groups_kept_on_delete BEFORE DELETE ON record_groups BEGIN SELECT RAISE(ABORT, 'register records are never deleted'); END;
COMMIT;
